// A library that loads but is no plug-in: it exports no VST entry.
extern "C" __attribute__((visibility("default"))) int kestrel_test_not_a_plugin()
{
    return 42;
}
