#pragma once

class QTableView;

// Exports what the grid shows (its visible columns in the order the user sees them, every row) to
// a CSV file the user names, then says where it went.
void exportacsv(QTableView *grid);
