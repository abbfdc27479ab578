"""The end-to-end harness: private X servers and desktops, the real viewer, its windows, keys,
frames and screenshots. Everything it starts is tied to the test process (tests/support/tether),
and every fixture tears down whatever happens in the test."""
