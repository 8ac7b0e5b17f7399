#pragma once
// Measuring runs of the real program for tools/bench.sh, taken only when TRACEMONDE_BENCH is set
// (never by a user's start):
//   TRACEMONDE_BENCH=ready        prints "BENCH ready" once the start-up has settled
//   TRACEMONDE_BENCH=connect      connects as Tools > Connect does, then prints "BENCH ready"
//   TRACEMONDE_BENCH=download:N   connects, runs the Controller's settings download N times and
//                                 prints each one's CPU time of the process, "BENCH download <ms>",
//                                 then ends the program
// The link is TRACEMONDE_BENCH_LINK: "visa:RESOURCE" (the chooser's pick) or "serial:PORT:BAUD".
class frmMain;

namespace BenchRun {
void startIfAsked(frmMain& main);
}
