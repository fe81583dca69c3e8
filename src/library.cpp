// Load and unload of the shared library: the entry points live in src/core.
