// A grid of a fixed number of columns, filled row by row. Each column is as wide as its widest
// child's minimum and each row as tall as its tallest; columns holding a child that expands
// horizontally (rows: vertically) share the free space equally. Theme constants
// "h_separation" and "v_separation".
#pragma once

#include "Engine/UI/Container.h"

namespace Engine {

class GridContainer : public Container {
public:
    explicit GridContainer(std::string name = {});
    void SetColumns(int columns);
    int GetColumns() const { return _Columns; }
    Vector2 GetMinimumSize() const override;

protected:
    void Sort() override;

private:
    void Measure(const std::vector<Control*>& children, std::vector<float>& widths, std::vector<float>& heights,
                 std::vector<bool>& expandColumns, std::vector<bool>& expandRows) const;
    int _Columns = 1;
};

} // namespace Engine
