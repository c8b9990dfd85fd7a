// SPDX-FileCopyrightText: 2026 Tervanis Inc.
// SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
// versiongen: writes the version resource described by a description file
// (see versionwriter.h for its lines; the layout: platform/versionformat.h)
// into a file of its own, which the build then adds to a program file as a
// section.
#include "tools/versiongen/versionwriter.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    CLI::App app{"Writes a version resource from its description."};
    std::string descriptionFile, outputFile, translation;
    app.add_option("description", descriptionFile, "the description file")->required();
    app.add_option("output", outputFile, "the resource file to write")->required();
    app.add_option("--translation", translation,
                   "store the strings under this translation (eight hexadecimal digits) "
                   "in place of the description's");
    CLI11_PARSE(app, argc, argv);

    try {
        std::ifstream in(descriptionFile);
        if (!in)
            throw std::runtime_error("cannot read " + descriptionFile);
        versiongen::VersionDescription description = versiongen::ParseDescription(in);
        if (!translation.empty())
            versiongen::ParseTranslation(translation, description.language, description.codePage);
        const std::vector<std::uint8_t> bytes =
            versiongen::Serialize(versiongen::BuildVersionTree(description));
        std::ofstream out(outputFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + outputFile);
    } catch (const std::exception& e) {
        std::cerr << "versiongen: " << descriptionFile << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
