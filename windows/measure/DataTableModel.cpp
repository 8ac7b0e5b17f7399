/*
 * Serves a flat three-column table from a row count and two text arrays. showNumbers and
 * showSamples replace the contents inside a model reset, so an attached view drops its old indexes
 * and asks again, while data and headerData answer from the stored copies. The row number is
 * computed rather than stored.
 */
#include "windows/measure/DataTableModel.h"

#include <algorithm>

DataTableModel::DataTableModel(QObject* parent)
    : QAbstractTableModel(parent), headers{QStringLiteral("NO."), QStringLiteral("Time[S]"),
                                           QStringLiteral("Voltage[V]")} {}

void DataTableModel::showNumbers(int count) {
    beginResetModel();
    rows = std::clamp(count, 0, maxRows);
    time.clear();
    volt.clear();
    endResetModel();
}

void DataTableModel::showSamples(const std::vector<QString>& t, const std::vector<QString>& v, int count) {
    beginResetModel();
    // Entry 0 of the arrays is no sample.
    const auto held = std::min(t.size(), v.size());
    // Testing for 0 first keeps the unsigned size from wrapping. Arrays of 101 and 91 entries with
    // a count of 200 give held 91 and 90 rows, copied from entries 1 to 90.
    const auto available = held > 0 ? held - 1 : 0;
    rows = std::clamp<long long>(count, 0, std::min<long long>(available, maxRows));
    // With no rows both ends stay at begin, since an empty array has no entry 0 to step over.
    time.assign(t.begin() + (rows ? 1 : 0), t.begin() + (rows ? 1 + rows : 0));
    volt.assign(v.begin() + (rows ? 1 : 0), v.begin() + (rows ? 1 + rows : 0));
    endResetModel();
}

int DataTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows;
}

int DataTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant DataTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows) return {};
    const auto r = std::size_t(index.row());
    switch (index.column()) {
    case 0:
        return QString::number(index.row() + 1);
    case 1:
        return r < time.size() ? time[r] : QString();
    case 2:
        return r < volt.size() ? volt[r] : QString();
    default:
        return {};
    }
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 3) return {};
    return headers[std::size_t(section)];
}

bool DataTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                   int role) {
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0 ||
        section >= 3)
        return false;
    headers[std::size_t(section)] = value.toString();
    // Views refresh a caption when told of the change, so the signal follows the store.
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}
