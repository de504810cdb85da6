// Runs Calculate on each row of a table read from standard input and prints
// what the result field shows, for the web edition's browser tests to hold
// the page to this build's results. One row a line, fields separated by tabs:
//   name  length  width  height  outside  inside  room-control-or-empty
// Printed: name, caption, back colour (decimal 0x00BBGGRR), tab-separated.
#include "calc/calc_load.h"
#include "calc/sheet_fields.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string field; std::getline(row, field, '\t');)
            fields.push_back(field);
        fields.resize(7);
        calc::CalcSheet sheet;
        sheet.txtLength = fields[1];
        sheet.txtWidth = fields[2];
        sheet.txtHeight = fields[3];
        sheet.txtTempOutside = fields[4];
        sheet.txtTempInside = fields[5];
        for (const sheet_fields::Room &room : sheet_fields::kRooms)
            sheet.*room.field = fields[6] == room.control;
        calc::CalcLoad(sheet);
        std::cout << fields[0] << '\t' << sheet.lblLoadCaption << '\t' << sheet.lblLoadBackColour << '\n';
    }
    return 0;
}
