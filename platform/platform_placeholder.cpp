// Placeholder until the platform layer is written.
