/*
 * kxRBcore SDK: build configuration shared by the library and its hosts.
 *
 * Every declaration that crosses the boundary goes through the two macros here, so that a
 * build for another platform (a 32-bit Windows build with stdcall exports) changes one place.
 */
#ifndef KXRB_CONFIG_H
#define KXRB_CONFIG_H

/* Calling convention of exports, host procedures, interface operations and described
 * methods. The host and the library must agree; on x86-64 System V there is only one. */
#if defined(_WIN32) && !defined(_WIN64)
#define KXRB_CALL __stdcall
#else
#define KXRB_CALL
#endif

/* Export of the library's entry points. The library is built with hidden visibility, so
 * only what carries KXRB_API is visible in its dynamic symbol table. */
#if defined(_WIN32)
#if defined(KXRB_BUILDING_LIBRARY)
#define KXRB_API __declspec(dllexport)
#else
#define KXRB_API __declspec(dllimport)
#endif
#define KXRB_VISIBLE
#else
#define KXRB_API __attribute__((visibility("default")))
/* Types whose identity must be the same in the host and the library (the boundary
 * exception class): default visibility keeps their type_info names comparable. */
#define KXRB_VISIBLE __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define KXRB_EXTERN_C extern "C"
#else
#define KXRB_EXTERN_C
#endif

#endif /* KXRB_CONFIG_H */
