#pragma once
// The catalogue in one include: the entry, the catalogue list and the natural-order list.

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/NaturalOrder.h"
