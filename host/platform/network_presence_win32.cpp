/*
 * Asks GetAdaptersAddresses for all adapters and answers true at the first one that is
 * operationally up, not a software loopback and has a unicast address.
 */
#include "host/platform/network_presence.hpp"

#include <winsock2.h>
#include <iphlpapi.h>

#include <vector>

namespace quillmere::platform {

bool network_available() {
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buffer;
  ULONG result = ERROR_BUFFER_OVERFLOW;
  // On ERROR_BUFFER_OVERFLOW the call has written the needed size into `size`, so the next pass
  // resizes to it; after three passes the result stands as it is.
  for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.resize(size);
    result = GetAdaptersAddresses(AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
                                  nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  if (result != NO_ERROR) return true;  // unknown: let the next try find out
  for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter; adapter = adapter->Next)
    if (adapter->OperStatus == IfOperStatusUp && adapter->IfType != IF_TYPE_SOFTWARE_LOOPBACK && adapter->FirstUnicastAddress)
      return true;
  return false;
}

}  // namespace quillmere::platform
