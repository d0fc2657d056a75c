#pragma once
// Which sanitizer instruments the unit being compiled. GCC says so with __SANITIZE_THREAD__ and
// __SANITIZE_ADDRESS__, clang only through __has_feature: code that must know asks these instead.

#if defined(__SANITIZE_THREAD__)
#define VENDREL_THREAD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VENDREL_THREAD_SANITIZED 1
#endif
#endif
#ifndef VENDREL_THREAD_SANITIZED
#define VENDREL_THREAD_SANITIZED 0
#endif
