// Tests of the pages in src/editor/ui/NortakPgmPages.cpp: not written yet.
