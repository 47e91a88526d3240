// SPDX-License-Identifier: Apache-2.0
#pragma once
// The object forms of quorvane/sm9_object_forms.h (DER, PEM, PKCS#8 and the raw forms, every point checked by
// the one point codec) with the complete types of their arguments, for the layers inside the library: the
// system parameters (objects/curve_params.h) and the DER reader and writer (objects/der.h).
#include "objects/curve_params.h"
#include "objects/der.h"
#include "quorvane/sm9_object_forms.h"
