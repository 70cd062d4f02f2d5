// The page's main-thread tasks from a Chromium trace, with their wall and CPU times, and where
// the CPU time went (script, style, layout, paint). CPU time is the thread's own: a loaded
// machine's preemptions, which inflate wall times and long-task reports, do not count in it.

/** Starts tracing the page behind `cdp` (a CDP session); `stop()` gives the main thread's work. */
export async function startTrace(cdp) {
  const events = [];
  const onData = ({ value }) => events.push(...value);
  cdp.on("Tracing.dataCollected", onData);
  await cdp.send("Tracing.start", {
    traceConfig: {
      includedCategories: ["toplevel", "blink.user_timing", "devtools.timeline", "v8"],
    },
    transferMode: "ReportEvents",
  });
  return {
    async stop() {
      const complete = new Promise((resolve) => cdp.once("Tracing.tracingComplete", resolve));
      await cdp.send("Tracing.end");
      await complete;
      cdp.off("Tracing.dataCollected", onData);
      return mainThreadWork(events);
    },
  };
}

/** The kind of work a trace event's own time counts as. */
function kindOf(name) {
  if (/GC|Sweep|Mark/.test(name)) return "gc";
  if (name === "UpdateLayoutTree" || name === "RecalculateStyles") return "style";
  if (name === "Layout" || name === "UpdateLayerTree") return "layout";
  if (/Paint|Layerize|Commit|Composit|Raster|Decode/.test(name)) return "paint";
  if (/FunctionCall|EventDispatch|TimerFire|FireAnimationFrame|v8\.|V8\.|Microtask/.test(name)) {
    return "script";
  }
  return "other";
}

/**
 * The busiest renderer main thread's tasks ({ ts, end } in µs, { wall, cpu } in ms), the CPU
 * time of each event's own work with its kind, and its user-timing marks named "bench-…".
 */
function mainThreadWork(events) {
  const mains = events.filter((e) => e.name === "thread_name" && e.args.name === "CrRendererMain");
  let best = { tasks: [], work: [], cpu: -1, marks: new Map() };
  for (const main of mains) {
    const onMain = events
      .filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === "X")
      .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
    const tasks = onMain
      .filter((e) => e.name === "ThreadControllerImpl::RunTask")
      .map((e) => ({ ts: e.ts, end: e.ts + e.dur, wall: e.dur / 1000, cpu: (e.tdur ?? 0) / 1000 }));
    const cpu = tasks.reduce((sum, task) => sum + task.cpu, 0);
    if (cpu <= best.cpu) continue;
    // Each event's own CPU time: its time less that of the events nested in it.
    const work = [];
    const open = [];
    for (const event of onMain) {
      while (open.length > 0 && open.at(-1).end <= event.ts) open.pop();
      const item = { ts: event.ts, end: event.ts + event.dur, kind: kindOf(event.name) };
      item.own = (event.tdur ?? 0) / 1000;
      if (open.length > 0) open.at(-1).own -= item.own;
      open.push(item);
      work.push(item);
    }
    const marks = new Map(
      events
        .filter((e) => e.pid === main.pid && e.name.startsWith("bench-"))
        .map((e) => [e.name, e.ts]),
    );
    best = { tasks, work, cpu, marks };
  }
  return best;
}

/**
 * CPU and wall time (ms) of the tasks that overlap [from, to] (µs), the longest by CPU, and
 * their CPU time by kind of work.
 */
export function tasksBetween({ tasks, work }, from, to) {
  const inside = tasks.filter((task) => task.end >= from && task.ts <= to);
  const kinds = { script: 0, gc: 0, style: 0, layout: 0, paint: 0, other: 0 };
  for (const item of work) {
    // The task the item runs in, if it is one of these (tasks on a thread do not overlap).
    let low = 0;
    let high = inside.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (inside[middle].ts <= item.ts) low = middle;
      else high = middle - 1;
    }
    const task = inside[low];
    if (task && item.ts >= task.ts && item.end <= task.end) {
      kinds[item.kind] += Math.max(0, item.own);
    }
  }
  return {
    cpu: inside.reduce((sum, task) => sum + task.cpu, 0),
    wall: inside.reduce((sum, task) => sum + task.wall, 0),
    longestCpu: Math.max(0, ...inside.map((task) => task.cpu)),
    longestWall: Math.max(0, ...inside.map((task) => task.wall)),
    kinds,
  };
}

/** "script 3.1, style 0.4, …" (ms), the kinds in `kinds` with at least 0.05 ms. */
export const kindsText = (kinds, divisor = 1) =>
  Object.entries(kinds)
    .filter(([, ms]) => ms / divisor >= 0.05)
    .map(([kind, ms]) => `${kind} ${(ms / divisor).toFixed(1)}`)
    .join(", ");
