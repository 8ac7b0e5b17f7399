#pragma once
// The data window's table as a model: rows of sample number, time text and voltage text, up to
// 17000 of them, handed to the view without a widget or item per row. It keeps its own copy of the
// texts (shared, not deep-copied), so a record that changes later cannot pull rows from under the
// view.
#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <vector>

class DataTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataTableModel(QObject* parent = nullptr);

    // count rows numbered 1..count with empty time and voltage cells.
    void showNumbers(int count);
    // Rows 1..count from entries 1..count of time and volt; count is cut to what both arrays hold
    // and to at most maxRows; a count of 0 or less gives no rows.
    void showSamples(const std::vector<QString>& time, const std::vector<QString>& volt, int count);

    static constexpr int maxRows = 17000;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

private:
    int rows = 0;
    std::vector<QString> time, volt; // index 0 is row 1; empty while only numbers are shown
    std::array<QString, 3> headers;
};
