#pragma once

// How kernels ask for what only the CPU backend needs; under nvcc each hint is the plain CUDA form.
//
// The CPU backend runs the GPU threads of a block as calls one after another. A kernel parameter taken by
// value is copied at every call there, which for a record of a thousand bytes costs more than most
// threads' work: a kernel takes such a record as SharedKernelArgument<T>, a reference to the one copy
// stored with the launch (a recorded graph stores its own copy, as for any argument). The kernel must not
// change the record itself, only what its pointers point to.
#ifdef __CUDACC__

template <typename T>
using SharedKernelArgument = T;

#else

template <typename T>
using SharedKernelArgument = T&;

#endif
