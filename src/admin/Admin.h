#pragma once

// The administration library's screens register themselves when the library loads; a
// program that shows them links the library (the link keeps it even when no symbol of it
// is called directly).
namespace TibrovaAdmin {
const char* LibraryName();
}
