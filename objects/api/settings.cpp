// The two process-wide settings, written by the tools and read by the entry points on entry.
#include "objects/sm9_api.h"

int g_cipherMode = 0;
int g_keyExchangeRole = 0;
