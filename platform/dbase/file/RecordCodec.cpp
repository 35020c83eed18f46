#include "platform/dbase/file/RecordCodec.h"
