// The owner of a precompiled header needs a source of its own; it compiles to nothing.
