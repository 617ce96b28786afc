// Compiled only to hold the precompiled headers other targets share.
