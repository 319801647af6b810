// Tests of the pages in src/editor/ui/NortakZonasPages.cpp: not written yet.
