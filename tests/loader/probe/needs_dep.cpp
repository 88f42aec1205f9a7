// A DLL that imports another (probe/dep.cpp), for the loader's report of a
// missing import.
extern "C" __declspec(dllimport) int loader_probe_dep_value();

extern "C" __declspec(dllexport) int loader_probe_value() { return loader_probe_dep_value() + 1; }
