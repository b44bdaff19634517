#pragma once

#include <QString>

namespace kelsun {

// What the production line window tells of a chosen configuration file: the model it was saved
// from and its value templates (each key with its template, and where the counter starts), or
// why it cannot be read. The whole check comes at 开始.
QString DescribeLineFile(const QString& path);

} // namespace kelsun
