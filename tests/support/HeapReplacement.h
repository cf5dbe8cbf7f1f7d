// Replaces the global operator new and delete (every form: array, sized, aligned, nothrow) and
// the C allocation functions (malloc, calloc, realloc, free, memalign, aligned_alloc,
// posix_memalign) with versions that call ZARNEL_HEAP_NOTE (isFree) and then hand on to glibc.
// JUCE's HeapBlock and AudioBuffer allocate with malloc, which is why the C functions are
// replaced as well. Freeing a null pointer is not noted.
//
// Include it in exactly one source file of an executable, after defining ZARNEL_HEAP_NOTE, and
// never in a sanitizer build: the sanitizer's allocator must stay in place.
#pragma once

#include <cerrno>
#include <cstddef>
#include <new>

extern "C"
{
void* __libc_malloc (size_t);
void __libc_free (void*);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);

void* malloc (size_t size)
{
    ZARNEL_HEAP_NOTE (false);
    return __libc_malloc (size);
}

void free (void* pointer)
{
    if (pointer != nullptr)
        ZARNEL_HEAP_NOTE (true);
    __libc_free (pointer);
}

void* calloc (size_t count, size_t size)
{
    ZARNEL_HEAP_NOTE (false);
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size)
{
    ZARNEL_HEAP_NOTE (false);
    return __libc_realloc (pointer, size);
}

void* memalign (size_t alignment, size_t size)
{
    ZARNEL_HEAP_NOTE (false);
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    ZARNEL_HEAP_NOTE (false);
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    ZARNEL_HEAP_NOTE (false);

    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    void* pointer = __libc_memalign (alignment, size);
    if (pointer == nullptr)
        return ENOMEM;

    *result = pointer;
    return 0;
}
}

namespace zarnel::heap_replacement
{
inline void* allocate (size_t size, size_t alignment)
{
    ZARNEL_HEAP_NOTE (false);

    if (void* pointer = alignment == 0 ? __libc_malloc (size == 0 ? 1 : size)
                                       : __libc_memalign (alignment, size == 0 ? 1 : size))
        return pointer;

    throw std::bad_alloc();
}

inline void* allocateOrNull (size_t size, size_t alignment) noexcept
{
    try { return allocate (size, alignment); } catch (...) { return nullptr; }
}

inline void release (void* pointer) noexcept
{
    if (pointer != nullptr)
        ZARNEL_HEAP_NOTE (true);
    __libc_free (pointer);
}
} // namespace zarnel::heap_replacement

void* operator new (size_t size) { return zarnel::heap_replacement::allocate (size, 0); }
void* operator new[] (size_t size) { return zarnel::heap_replacement::allocate (size, 0); }
void* operator new (size_t size, const std::nothrow_t&) noexcept { return zarnel::heap_replacement::allocateOrNull (size, 0); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { return zarnel::heap_replacement::allocateOrNull (size, 0); }
void* operator new (size_t size, std::align_val_t a) { return zarnel::heap_replacement::allocate (size, (size_t) a); }
void* operator new[] (size_t size, std::align_val_t a) { return zarnel::heap_replacement::allocate (size, (size_t) a); }
void* operator new (size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return zarnel::heap_replacement::allocateOrNull (size, (size_t) a);
}
void* operator new[] (size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return zarnel::heap_replacement::allocateOrNull (size, (size_t) a);
}

void operator delete (void* p) noexcept { zarnel::heap_replacement::release (p); }
void operator delete[] (void* p) noexcept { zarnel::heap_replacement::release (p); }
void operator delete (void* p, size_t) noexcept { zarnel::heap_replacement::release (p); }
void operator delete[] (void* p, size_t) noexcept { zarnel::heap_replacement::release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { zarnel::heap_replacement::release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { zarnel::heap_replacement::release (p); }
void operator delete (void* p, std::align_val_t) noexcept { zarnel::heap_replacement::release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { zarnel::heap_replacement::release (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { zarnel::heap_replacement::release (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { zarnel::heap_replacement::release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { zarnel::heap_replacement::release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { zarnel::heap_replacement::release (p); }
