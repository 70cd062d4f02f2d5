// Counts, in a real page, how often React renders the components whose outermost element has
// a given attribute (a list's rows, say). It stands in for the developer tools' hook, which
// React calls after every commit in production builds too, and walks the committed tree.

/**
 * Installs the counters in every page of `context` (before the page's scripts run). In the
 * page, `window.__renders[attribute]` is the number of renders of components whose outermost
 * element has that attribute, the first of `attributes` it has; a mount counts as a render.
 */
export function countRendersOf(context, attributes) {
  return context.addInitScript((attributes) => {
    const FUNCTION = 0;
    const FORWARD_REF = 11;
    const SIMPLE_MEMO = 15;
    const HOST = 5;
    // A render gives the fiber a new props object (from its parent) or new hook objects (from
    // its own state or a context); a skipped render keeps both.
    const seen = new WeakSet();
    const isNew = (value) => value !== null && typeof value === "object" && !seen.has(value);
    const renders = Object.fromEntries(attributes.map((attribute) => [attribute, 0]));
    // The attribute's value of every render, in order.
    renders.drawn = [];
    const visit = (fiber) => {
      const stack = [fiber];
      while (stack.length > 0) {
        const node = stack.pop();
        const attribute =
          (node.tag === FUNCTION || node.tag === FORWARD_REF || node.tag === SIMPLE_MEMO) &&
          node.child?.tag === HOST &&
          attributes.find((name) => node.child.memoizedProps?.[name] !== undefined);
        if (attribute && (isNew(node.memoizedProps) || isNew(node.memoizedState))) {
          seen.add(node.memoizedProps);
          if (node.memoizedState) seen.add(node.memoizedState);
          renders[attribute]++;
          renders.drawn.push(node.child.memoizedProps[attribute]);
        }
        if (node.sibling) stack.push(node.sibling);
        if (node.child) stack.push(node.child);
      }
    };
    window.__renders = renders;
    window.__REACT_DEVTOOLS_GLOBAL_HOOK__ = {
      supportsFiber: true,
      isDisabled: false,
      renderers: new Map(),
      inject: () => 1,
      checkDCE: () => {},
      onCommitFiberRoot: (_renderer, root) => visit(root.current),
      onCommitFiberUnmount: () => {},
      onPostCommitFiberRoot: () => {},
    };
  }, attributes);
}
