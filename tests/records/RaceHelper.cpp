// One of two processes racing for unique values: after "go" on its standard input (so that both
// start together) it tries to claim each row of "devices.csv" (keys 0 to ROWS - 1, starting at
// FIRST and wrapping round), taking the counter "race" once every second row, and writes what it
// got to the output file, one line each: "counter N" or "row I".
#include "records/RecordStore.h"

#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: records_race_helper DATABASE DEVICE ROWS FIRST OUTPUT\n";
        return 2;
    }
    const std::string device = argv[2];
    const int rows = std::stoi(argv[3]);
    const int first = std::stoi(argv[4]);
    auto store = kelsun::OpenRecordStore(argv[1]);
    if (!store.Ok()) {
        std::cerr << store.error << "\n";
        return 1;
    }
    std::string go;
    std::getline(std::cin, go);
    std::ofstream out(argv[5]);
    for (int step = 0; step < rows; ++step) {
        const int row = (first + step) % rows;
        if (step % 2 == 0) {
            const auto value = store.value->TakeCounter("race", 1);
            if (!value.Ok()) {
                std::cerr << value.error << "\n";
                return 1;
            }
            out << "counter " << value.value << "\n";
        }
        const auto claimed = store.value->ClaimRow("devices.csv", std::to_string(row), device);
        if (!claimed.Ok()) {
            std::cerr << claimed.error << "\n";
            return 1;
        }
        if (claimed.value) {
            out << "row " << row << "\n";
        }
    }
    return out.good() ? 0 : 1;
}
