#pragma once
// The foundation in one include: paths and defaults, INI access and settings, language packs,
// system services and restore points.

#include "foundation/AppContext.h"
#include "foundation/DefaultFiles.h"
#include "foundation/IniFile.h"
#include "foundation/LanguagePacks.h"
#include "foundation/Paths.h"
#include "foundation/Registry.h"
#include "foundation/RestorePoint.h"
#include "foundation/Settings.h"
#include "foundation/SystemLogic.h"
#include "foundation/Text.h"
#include "foundation/TextCodec.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"
