#!/usr/bin/env python3
"""Reads an XLSX workbook with openpyxl and prints what the tests compare, as JSON.

Usage: read_workbook.py FILE.xlsx

Output: {"sheets": [names], "maxRow": n, "maxColumn": n,
         "cells": [[cell or null, ...] per row 1..maxRow],   cell: {"value", "type", "bold",
                   "fill" (ARGB of a solid fill or null), "wrap", "horizontal", "vertical"}
         "widths": {"A": width, ...}, "heights": {"1": height, ...}}   (first sheet only)
"""
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def describe(cell):
    if cell.value is None:
        return None
    fill = None
    if cell.fill is not None and cell.fill.patternType == "solid":
        fill = cell.fill.fgColor.rgb if isinstance(cell.fill.fgColor.rgb, str) else None
    return {
        "value": cell.value if isinstance(cell.value, (str, int, float, bool)) else str(cell.value),
        "type": cell.data_type,
        "bold": bool(cell.font.b),
        "fill": fill,
        "wrap": bool(cell.alignment.wrap_text),
        "horizontal": cell.alignment.horizontal,
        "vertical": cell.alignment.vertical,
    }


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    sheet = book.worksheets[0]
    result = {
        "sheets": book.sheetnames,
        "maxRow": sheet.max_row,
        "maxColumn": sheet.max_column,
        "cells": [[describe(sheet.cell(row=r, column=c)) for c in range(1, sheet.max_column + 1)]
                  for r in range(1, sheet.max_row + 1)],
        "widths": {},
        "heights": {},
    }
    for letter, dimension in sheet.column_dimensions.items():
        if dimension.width is None:
            continue
        # A dimension may span several columns (min..max); list each of them.
        low = dimension.min or openpyxl.utils.column_index_from_string(letter)
        high = dimension.max or low
        for index in range(low, high + 1):
            result["widths"][get_column_letter(index)] = dimension.width
    for index, dimension in sheet.row_dimensions.items():
        if dimension.height is not None:
            result["heights"][str(index)] = dimension.height
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
