#include "platform/dbase/FilterExpression.h"
