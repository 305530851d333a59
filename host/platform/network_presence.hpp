#pragma once
// Whether the machine has any network at all: an interface other than loopback that is up and
// has an address. A failure without one is not counted as a try; the transfer waits for it.
namespace quillmere::platform {

bool network_available();

}  // namespace quillmere::platform
