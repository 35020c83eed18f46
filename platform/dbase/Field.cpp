#include "platform/dbase/Field.h"
