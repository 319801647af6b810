// Tests of the pages in src/editor/ui/NortakNetworkPages.cpp: not written yet.
