#include "platform/dbase/Table.h"
