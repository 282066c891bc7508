// A shared library without the bundle entry point.
extern "C" int TesmarNotABundle()
{
    return 1;
}
