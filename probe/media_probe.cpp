// Placeholder until the probe is written.
