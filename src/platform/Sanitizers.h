#pragma once
// GW_ADDRESS_SANITIZER is defined when the build runs under AddressSanitizer (GCC and
// clang name it differently), where address-space limits would stop the sanitizer
// itself.
#if defined(__SANITIZE_ADDRESS__)
#define GW_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GW_ADDRESS_SANITIZER 1
#endif
#endif
