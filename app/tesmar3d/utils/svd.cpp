#include <tesmar3d/utils/svd.h>

#include <cmath>

namespace
{

constexpr int kMaxIterations = 30; // QR sweeps per singular value
constexpr float kRelativeCutoff = 0.000001f;

bool SizeFits(int m, int n)
{
    return m >= 1 && m <= kSvdMaxSize && n >= 1 && n <= kSvdMaxSize;
}

float Sign(float a, float b)
{
    return b >= 0.0f ? std::fabs(a) : -std::fabs(a);
}

// sqrt(a^2 + b^2) without overflow or destructive underflow.
float Pythag(float a, float b)
{
    const float absa = std::fabs(a);
    const float absb = std::fabs(b);
    if (absa > absb)
    {
        const float r = absb / absa;
        return static_cast<float>(absa * std::sqrt(1.0 + static_cast<double>(r * r)));
    }
    if (absb == 0.0f)
    {
        return 0.0f;
    }
    const float r = absa / absb;
    return static_cast<float>(absb * std::sqrt(1.0 + static_cast<double>(r * r)));
}

// Whether x vanishes next to the matrix norm. The sum is rounded to float on purpose: that
// rounding is what decides convergence.
bool Negligible(float x, float anorm)
{
    return static_cast<float>(std::fabs(static_cast<double>(x)) + anorm) == anorm;
}

// Householder reflection that zeroes column i below the diagonal; returns the new diagonal value.
float ReflectColumn(SvdArray a, int m, int n, int i)
{
    float scale = 0.0f;
    for (int k = i; k <= m; ++k)
        scale += std::fabs(a[k][i]);
    if (scale == 0.0f)
        return 0.0f;
    float s = 0.0f;
    for (int k = i; k <= m; ++k)
    {
        a[k][i] /= scale;
        s += a[k][i] * a[k][i];
    }
    const float f = a[i][i];
    const float g = -Sign(std::sqrt(s), f);
    const float h = f * g - s;
    a[i][i] = f - g;
    for (int j = i + 1; j <= n; ++j)
    {
        s = 0.0f;
        for (int k = i; k <= m; ++k)
            s += a[k][i] * a[k][j];
        const float factor = s / h;
        for (int k = i; k <= m; ++k)
            a[k][j] += factor * a[k][i];
    }
    for (int k = i; k <= m; ++k)
        a[k][i] *= scale;
    return scale * g;
}

// Householder reflection that zeroes row i right of the superdiagonal; returns the new
// superdiagonal value. rv1[i+1..n] serve as scratch.
float ReflectRow(SvdArray a, int m, int n, int i, SvdVector rv1)
{
    const int l = i + 1;
    float scale = 0.0f;
    for (int k = l; k <= n; ++k)
        scale += std::fabs(a[i][k]);
    if (scale == 0.0f)
        return 0.0f;
    float s = 0.0f;
    for (int k = l; k <= n; ++k)
    {
        a[i][k] /= scale;
        s += a[i][k] * a[i][k];
    }
    const float f = a[i][l];
    const float g = -Sign(std::sqrt(s), f);
    const float h = f * g - s;
    a[i][l] = f - g;
    for (int k = l; k <= n; ++k)
        rv1[k] = a[i][k] / h;
    for (int j = l; j <= m; ++j)
    {
        s = 0.0f;
        for (int k = l; k <= n; ++k)
            s += a[j][k] * a[i][k];
        for (int k = l; k <= n; ++k)
            a[j][k] += s * rv1[k];
    }
    for (int k = l; k <= n; ++k)
        a[i][k] *= scale;
    return scale * g;
}

// Bidiagonal form: diagonal in w, superdiagonal in rv1 (rv1[1] = 0). Returns the norm estimate
// that the convergence tests compare against.
float Bidiagonalize(SvdArray a, int m, int n, SvdVector w, SvdVector rv1)
{
    float anorm = 0.0f;
    float superdiagonal = 0.0f;
    for (int i = 1; i <= n; ++i)
    {
        rv1[i] = superdiagonal;
        w[i] = (i <= m) ? ReflectColumn(a, m, n, i) : 0.0f;
        superdiagonal = (i <= m && i != n) ? ReflectRow(a, m, n, i, rv1) : 0.0f;
        const float size = std::fabs(w[i]) + std::fabs(rv1[i]);
        if (size > anorm)
            anorm = size;
    }
    return anorm;
}

// V from the row reflections.
void AccumulateRight(const SvdArray a, int n, const SvdVector rv1, SvdArray v)
{
    v[n][n] = 1.0f;
    for (int i = n - 1; i >= 1; --i)
    {
        const int l = i + 1;
        const float g = rv1[l];
        if (g != 0.0f)
        {
            // Double division avoids a possible underflow.
            for (int j = l; j <= n; ++j)
                v[j][i] = (a[i][j] / a[i][l]) / g;
            for (int j = l; j <= n; ++j)
            {
                float s = 0.0f;
                for (int k = l; k <= n; ++k)
                    s += a[i][k] * v[k][j];
                for (int k = l; k <= n; ++k)
                    v[k][j] += s * v[k][i];
            }
        }
        for (int j = l; j <= n; ++j)
            v[i][j] = v[j][i] = 0.0f;
        v[i][i] = 1.0f;
    }
}

// U, over a, from the column reflections.
void AccumulateLeft(SvdArray a, int m, int n, const SvdVector w)
{
    for (int i = (m < n ? m : n); i >= 1; --i)
    {
        const int l = i + 1;
        for (int j = l; j <= n; ++j)
            a[i][j] = 0.0f;
        if (w[i] != 0.0f)
        {
            const float g = static_cast<float>(1.0 / w[i]);
            for (int j = l; j <= n; ++j)
            {
                float s = 0.0f;
                for (int k = l; k <= m; ++k)
                    s += a[k][i] * a[k][j];
                const float f = (s / a[i][i]) * g;
                for (int k = i; k <= m; ++k)
                    a[k][j] += f * a[k][i];
            }
            for (int j = i; j <= m; ++j)
                a[j][i] *= g;
        }
        else
        {
            for (int j = i; j <= m; ++j)
                a[j][i] = 0.0f;
        }
        ++a[i][i];
    }
}

// Rotates the column pair (j, i) of an array with rows 1..rows by the Givens pair (c, s).
void RotateColumns(SvdArray x, int rows, int j, int i, float c, float s)
{
    for (int r = 1; r <= rows; ++r)
    {
        const float y = x[r][j];
        const float z = x[r][i];
        x[r][j] = y * c + z * s;
        x[r][i] = z * c - y * s;
    }
}

// The lowest l whose superdiagonal rv1[l] is negligible, scanning up from k; *cancel tells
// that the scan stopped at a negligible w[l-1] instead, whose rv1[l] must then be cancelled.
int FindSplit(const SvdVector w, const SvdVector rv1, int k, float anorm, bool* cancel)
{
    for (int l = k; l >= 1; --l)
    {
        if (Negligible(rv1[l], anorm))
        {
            *cancel = false;
            return l;
        }
        if (Negligible(w[l - 1], anorm))
        {
            *cancel = true;
            return l;
        }
    }
    *cancel = false;
    return 1;
}

// Chases rv1[l] out of the matrix by rotations against row l - 1.
void CancelSuperdiagonal(SvdArray a, int m, SvdVector w, SvdVector rv1, int l, int k, float anorm)
{
    const int nm = l - 1;
    float c = 0.0f;
    float s = 1.0f;
    for (int i = l; i <= k; ++i)
    {
        const float f = s * rv1[i];
        rv1[i] = c * rv1[i];
        if (Negligible(f, anorm))
            break;
        const float g = w[i];
        float h = Pythag(f, g);
        w[i] = h;
        h = static_cast<float>(1.0 / h);
        c = g * h;
        s = -f * h;
        RotateColumns(a, m, nm, i, c, s);
    }
}

// One implicit-shift QR sweep over rows l..k, shifted by the bottom 2x2 minor.
void QrSweep(SvdArray a, int m, int n, SvdVector w, SvdArray v, SvdVector rv1, int l, int k)
{
    float x = w[l];
    const int nm = k - 1;
    float y = w[nm];
    float g = rv1[nm];
    float h = rv1[k];
    float z = w[k];
    float f = static_cast<float>(((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y));
    g = Pythag(f, 1.0f);
    f = ((x - z) * (x + z) + h * ((y / (f + Sign(g, f))) - h)) / x;
    float c = 1.0f;
    float s = 1.0f;
    for (int j = l; j <= nm; ++j)
    {
        const int i = j + 1;
        g = rv1[i];
        y = w[i];
        h = s * g;
        g = c * g;
        z = Pythag(f, h);
        rv1[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        RotateColumns(v, n, j, i, c, s);
        z = Pythag(f, h);
        w[j] = z;
        // Any rotation will do when z is 0.
        if (z != 0.0f)
        {
            z = static_cast<float>(1.0 / z);
            c = f * z;
            s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        RotateColumns(a, m, j, i, c, s);
    }
    rv1[l] = 0.0f;
    rv1[k] = f;
    w[k] = x;
}

// Drives rv1[k] to zero; false when 30 sweeps do not suffice.
bool ConvergeSingularValue(SvdArray a, int m, int n, SvdVector w, SvdArray v, SvdVector rv1, int k,
                           float anorm)
{
    for (int its = 1; its <= kMaxIterations; ++its)
    {
        bool cancel = false;
        const int l = FindSplit(w, rv1, k, anorm, &cancel);
        if (cancel)
            CancelSuperdiagonal(a, m, w, rv1, l, k, anorm);
        if (l == k)
        {
            if (w[k] < 0.0f)
            {
                w[k] = -w[k];
                for (int j = 1; j <= n; ++j)
                    v[j][k] = -v[j][k];
            }
            return true;
        }
        if (its == kMaxIterations)
            return false;
        QrSweep(a, m, n, w, v, rv1, l, k);
    }
    return false;
}

} // namespace

bool svdcmp(SvdArray a, int m, int n, SvdVector w, SvdArray v)
{
    if (!SizeFits(m, n))
        return false;
    SvdVector rv1 = {};
    // The split test may look at w[0] when everything is non-finite: give it a value.
    w[0] = 0.0f;
    const float anorm = Bidiagonalize(a, m, n, w, rv1);
    AccumulateRight(a, n, rv1, v);
    AccumulateLeft(a, m, n, w);
    for (int k = n; k >= 1; --k)
    {
        if (!ConvergeSingularValue(a, m, n, w, v, rv1, k, anorm))
            return false;
    }
    return true;
}

void svdksb(const SvdArray u, const SvdVector w, const SvdArray v, int m, int n, const SvdVector b,
            SvdVector x)
{
    if (!SizeFits(m, n))
        return;
    SvdVector tmp = {};
    for (int j = 1; j <= n; ++j)
    {
        float s = 0.0f;
        if (w[j] != 0.0f)
        {
            for (int i = 1; i <= m; ++i)
                s += u[i][j] * b[i];
            s /= w[j];
        }
        tmp[j] = s;
    }
    for (int j = 1; j <= n; ++j)
    {
        float s = 0.0f;
        for (int jj = 1; jj <= n; ++jj)
            s += v[j][jj] * tmp[jj];
        x[j] = s;
    }
}

bool svd(float* X, const float A[][kSvdMaxSize], const float* B, int M, int N)
{
    if (!SizeFits(M, N))
        return false;
    SvdArray u = {};
    SvdArray v = {};
    SvdVector w = {};
    SvdVector b = {};
    SvdVector x = {};
    for (int i = 1; i <= M; ++i)
    {
        b[i] = B[i - 1];
        for (int j = 1; j <= N; ++j)
            u[i][j] = A[i - 1][j - 1];
    }
    if (!svdcmp(u, M, N, w, v))
        return false;
    float wmax = 0.0f;
    for (int j = 1; j <= N; ++j)
    {
        if (w[j] > wmax)
            wmax = w[j];
    }
    const float wmin = wmax * kRelativeCutoff;
    for (int j = 1; j <= N; ++j)
    {
        if (w[j] < wmin)
            w[j] = 0.0f;
    }
    svdksb(u, w, v, M, N, b, x);
    for (int i = 0; i < N; ++i)
        X[i] = x[i + 1];
    return true;
}
