// The test module holds only resources; this is its one source file.
