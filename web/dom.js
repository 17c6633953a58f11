// Building the page's elements.

/** An element with attributes (the key "text" sets its text) and children (nodes or texts). */
export function element(tag, attributes = {}, ...children) {
    const node = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) {
        if (name === 'text')
            node.textContent = value;
        else
            node.setAttribute(name, value);
    }
    node.append(...children);
    return node;
}
