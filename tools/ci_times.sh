#!/usr/bin/env bash
# Times CI's run (.ci/run) in a checkout, phase by phase, as CI runs it (CI=true, no standard input,
# no compiler cache), on the cores given.
#   tools/ci_times.sh run CHECKOUT LOG [CORES]   runs CHECKOUT/.ci/run under `taskset -c CORES` (default 0,1),
#                                              each line of its output stamped with the seconds since the
#                                              start into LOG, then prints the table
#   tools/ci_times.sh table LOG                  prints the table of a LOG written by `run`
#   tools/ci_times.sh compare BEFORE AFTER       the phases of two such logs side by side
# The phases are the trees' steps as the Makefile echoes them: `cmake -S . -B DIR` (configure),
# `cmake --build DIR` (build) and `cd DIR && ctest` (tests), plus the install and check steps before them.
set -u

table() {
    local log=$1
    perl -e '
        my (@marks, %shards, $end, $load);
        open(my $f, "<", $ARGV[0]) or die "$ARGV[0]: $!\n";
        while (<$f>) {
            my ($t, $line) = /^\s*(\d+(?:\.\d+)?) (.*)$/ or next;
            $end = $t;
            if ($line =~ /^#load (.*)/) { $load .= sprintf("%6.0f s: %s\n", $t, $1); next; }
            if ($line =~ m{^tools/check_layers\.sh}) { push @marks, [$t, "check (layers, format)"]; }
            elsif ($line =~ m{cmake -S \. -B (\S+)}) { push @marks, [$t, "$1: configure"]; }
            elsif ($line =~ m{^cmake --build (\S+)}) { push @marks, [$t, "$1: build"]; }
            elsif ($line =~ m{^cd (\S+) && ctest}) { push @marks, [$t, "$1: tests"]; }
            elsif ($line =~ m{^#exit (\d+)}) { push @marks, [$t, "end (exit $1)"]; }
            if ($line =~ m{Test\s+#\d+: (\S+?)(?:_shard\d+)? \.+.*?(Passed|Failed|\*\*\*\S+)\s+([\d.]+) sec}) {
                push @{$shards{$1}}, $3;
            }
        }
        unshift @marks, [0, "install, start"];
        # A tree whose configure is followed by its build: one row each, as they ran.
        printf "%-34s %9s %9s\n", "phase", "seconds", "from";
        for my $i (0 .. $#marks) {
            my $to = $i < $#marks ? $marks[$i + 1][0] : $end;
            next if $marks[$i][1] =~ /^end/;
            printf "%-34s %9.0f %9.0f\n", $marks[$i][1], $to - $marks[$i][0], $marks[$i][0];
        }
        printf "%-34s %9.0f   (%.1f min)\n", "total", $end, $end / 60;
        print "\ntest program           processes  min s  max s  sum s\n";
        for my $p (sort keys %shards) {
            my @s = sort { $a <=> $b } @{$shards{$p}};
            my $sum = 0; $sum += $_ for @s;
            printf "%-22s %9d %6.0f %6.0f %6.0f\n", $p, scalar @s, $s[0], $s[-1], $sum;
        }
        print "\nload (1, 5, 15 min) during the run:\n$load" if $load;
    ' "$log"
}

case "${1:-}" in
run)
    checkout=$(cd "$2" && pwd) || exit 2
    log=$3
    cores=${4:-0,1}
    : >"$log"
    start=$(date +%s.%N)
    # The machine's load once a minute, to tell a quiet run from a busy one.
    (while sleep 60; do
        printf '%d #load %s\n' $(($(date +%s) - ${start%.*})) "$(cut -d' ' -f1-3 /proc/loadavg)"
    done) >>"$log" &
    sampler=$!
    (
        cd "$checkout" &&
            CI=true CCACHE_DISABLE=1 taskset -c "$cores" bash .ci/run </dev/null 2>&1
        echo "#exit $?"
    ) | perl -MTime::HiRes=time -e '$| = 1; my $s = $ARGV[0]; shift;
                                    while (<STDIN>) { printf "%.1f %s", time - $s, $_; }' "$start" >>"$log"
    kill "$sampler" 2>/dev/null
    table "$log"
    grep -q '^[0-9.]* #exit 0$' "$log"
    ;;
table)
    table "$2"
    ;;
compare)
    # The phase rows (up to the total) of both tables, joined by the phase's name.
    rows() { table "$1" | sed -n '2,/^total/p' | sed -E 's/^(.{34}) +([0-9]+).*/\1|\2/'; }
    printf '%-34s %9s %9s\n' phase before after
    awk -F'|' 'NR == FNR { before[$1] = $2; order[++n] = $1; next }
               { after[$1] = $2; if (!($1 in before)) order[++n] = $1 }
               END { for (i = 1; i <= n; i++) { p = order[i]
                         printf "%-34s %9s %9s\n", p, (p in before) ? before[p] : "-", (p in after) ? after[p] : "-" } }' \
        <(rows "$2") <(rows "$3")
    ;;
*)
    sed -n '2,10p' "$0" >&2
    exit 2
    ;;
esac
