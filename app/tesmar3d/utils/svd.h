#pragma once
// Least squares through the singular value decomposition, in single precision, for the small
// systems of the leg kinematics (at most 6 by 6). The decomposition and the back substitution
// keep the classic 1-based layout: row and column 0 of their arrays hold no value. Fixed arrays
// on the stack: nothing here allocates.

constexpr int kSvdMaxSize = 6; // largest number of rows and of columns

typedef float SvdArray[kSvdMaxSize + 1][kSvdMaxSize + 1]; // [1..m][1..n]
typedef float SvdVector[kSvdMaxSize + 1];                 // [1..n]

// Least-squares solution X (N values) of A X = B, A given as M rows of N values. Singular values
// below a millionth of the largest are left out, which gives the solution of smallest norm. False
// when the decomposition does not converge or M, N lie outside 1..kSvdMaxSize; X is then untouched.
bool svd(float* X, const float A[][kSvdMaxSize], const float* B, int M, int N);

// a = U diag(w) V', U written over a. False when a singular value does not converge within 30
// iterations, or m, n lie outside 1..kSvdMaxSize.
bool svdcmp(SvdArray a, int m, int n, SvdVector w, SvdArray v);

// x = V diag(1/w) U' b; terms with w = 0 are left out.
void svdksb(const SvdArray u, const SvdVector w, const SvdArray v, int m, int n, const SvdVector b,
            SvdVector x);
