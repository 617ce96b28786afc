// Defines a single global integer, zero-initialised because it has static storage.
int skeldon_kq_placeholder;
