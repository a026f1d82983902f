#pragma once
// Groups, the tree model and its operations, the state files and installed versions.

#include "catalogue/Groups.h"
#include "catalogue/Selection.h"
#include "catalogue/StateFiles.h"
#include "catalogue/TreeLoading.h"
#include "catalogue/TreeModel.h"
#include "catalogue/Versions.h"
