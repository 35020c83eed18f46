#include "platform/dbase/file/DbfFile.h"
