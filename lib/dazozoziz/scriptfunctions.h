#pragma once
// The twelve global script functions through which scripts build and drive the object tree:
//
//   selectObject(path)             select the object at path; its handle, nil when not found
//   selectCall(function, args)     call a script function of the selected object
//   thisCall(handle, function, args)  call it on the object a handle number names
//   importBundle(name)  run(file)  new(classPath, path)  delete(path)  get(path)
//   ls  pushd  popd  dirs
//
// All work on gMyPrivateContext. Each checks and converts its script arguments first, so that a
// wrong argument raises a script error before any C++ object exists, and keeps every C++
// exception inside the call: nothing unwinds across the interpreter's frames.
namespace dazozoziz
{

// Defines the functions in the interpreter; the interpreter must be running.
void DefineScriptFunctions();

} // namespace dazozoziz
