// Tests of the pages in src/editor/ui/NortakGeralPages.cpp: not written yet.
