// Memory and CPU time of the desktop window's processes, read from /proc: the host itself and
// the web and network processes WebKit starts under it.

import { readFileSync, readdirSync } from "node:fs";

const pageSize = 4096;
const clockTicksPerSecond = 100;

/** The process ids whose parent is `pid`. */
function childrenOf(pid) {
  const children = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      // The name in parentheses may hold blanks; the fields after it do not.
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      if (Number(fields[1]) === pid) children.push(Number(entry));
    } catch {
      // ended meanwhile
    }
  }
  return children;
}

/** `pid` and every process below it. */
function descendantsOf(pid) {
  const found = [pid];
  for (let i = 0; i < found.length; i++) found.push(...childrenOf(found[i]));
  return found;
}

const commandOf = (pid) => readFileSync(`/proc/${pid}/cmdline`, "utf8").replaceAll("\0", " ");

/**
 * The window's processes by role: `host` (the given pid), `web` and `network` (WebKit's helper
 * processes under it). A role WebKit has not started yet is missing.
 */
export function windowProcesses(hostPid) {
  const roles = { host: hostPid };
  for (const pid of descendantsOf(hostPid).slice(1)) {
    let command;
    try {
      command = commandOf(pid);
    } catch {
      continue;
    }
    if (command.includes("WebKitWebProcess")) roles.web ??= pid;
    else if (command.includes("WebKitNetworkProcess")) roles.network ??= pid;
  }
  return roles;
}

/** Resident memory of a process in bytes. */
export function residentBytes(pid) {
  const statm = readFileSync(`/proc/${pid}/statm`, "utf8").split(" ");
  return Number(statm[1]) * pageSize;
}

/** CPU time a process has used so far (user and system), in seconds. */
export function cpuSeconds(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  // utime and stime are fields 14 and 15 of stat; the slice starts at field 3.
  return (Number(fields[11]) + Number(fields[12])) / clockTicksPerSecond;
}
