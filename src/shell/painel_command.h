// vormel painel [--pasta DIR ... | --todas] --saida FILE.html [--hoje dd/mm/aaaa] [--dados]:
// the season's dashboard of the work folders, written as one HTML page; the folders are
// only read, as calcula reads them without --grava.
#pragma once
#include <iosfwd>
#include <string>

#include "dashboard/season_figures.h"
#include "shell/batch_commands.h"

namespace vormel::shell {

extern const CommandSpec kPainelLine;
// Gives the exit status: 0 when every folder and declaration was read and the page
// written, 1 when one was not (the page is written all the same, saying so) or the page
// could not be.
int painel_command(const ParsedLine& line, BatchContext& run);

// A page written whole or not at all: beside its target, flushed, renamed over it. False,
// with the reason on `err`, when it could not be.
bool write_page_whole(const std::string& path, const std::string& html, std::ostream& err);

// The gathered figures as lines of "NAME=value" (the --dados output): one DECLARACAO
// line per client, a PENDENCIA line per finding of the check, a USO line per row of the
// usage log, a MUDANCA line per change from last year, a PROBLEMA line per problem.
void print_season_figures(std::ostream& out, const dashboard::SeasonFigures& figures);

}  // namespace vormel::shell
