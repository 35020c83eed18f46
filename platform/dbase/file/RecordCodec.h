#pragma once

#include "platform/dbase/file/FieldTypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>

#include <optional>

// Reading and writing single field values inside a record image.
// A blank stored value reads as "no value" (std::nullopt / empty).
namespace dbase::codec {

// The text with trailing blanks removed (leading blanks kept).
QByteArray text(QByteArrayView image, const FieldDescriptor &field);
// Stores `value` left-aligned and blank-padded; cut to the field width in
// bytes, never inside a UTF-8 character.
void setText(QByteArray &image, const FieldDescriptor &field, QByteArrayView value);

std::optional<double> number(QByteArrayView image, const FieldDescriptor &field);
std::optional<qint64> integer(QByteArrayView image, const FieldDescriptor &field); // fractions dropped toward zero
// Right-aligned with the field's decimals, or as many of them as the width
// leaves room for. Throws DbaseError when the whole part does not fit.
void setNumber(QByteArray &image, const FieldDescriptor &field, double value);
void setInteger(QByteArray &image, const FieldDescriptor &field, qint64 value);

std::optional<bool> logical(QByteArrayView image, const FieldDescriptor &field);
void setLogical(QByteArray &image, const FieldDescriptor &field, bool value);

std::optional<QDate> date(QByteArrayView image, const FieldDescriptor &field);
void setDate(QByteArray &image, const FieldDescriptor &field, const QDate &value); // invalid date: blank

// Blanks the field (memo fields: no block).
void clear(QByteArray &image, const FieldDescriptor &field);
bool isBlank(QByteArrayView image, const FieldDescriptor &field);

// Cuts `bytes` to at most `width` bytes without splitting a UTF-8 sequence.
QByteArray cutUtf8(QByteArrayView bytes, int width);

} // namespace dbase::codec
