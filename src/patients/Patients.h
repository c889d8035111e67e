#pragma once

// The patients library's screens register themselves when the library loads; a program
// that shows them links the library (the link keeps it even when no symbol of it is called).
namespace TibrovaPatients {
const char* LibraryName();
}
