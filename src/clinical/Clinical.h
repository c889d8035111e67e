#pragma once

// The library's screens register themselves when the library loads; a program that shows
// them links the library.
namespace TibrovaClinical {
const char* LibraryName();
}
