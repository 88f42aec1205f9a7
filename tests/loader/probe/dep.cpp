// The DLL that probe/needs_dep.cpp imports.
extern "C" __declspec(dllexport) int loader_probe_dep_value() { return 41; }
