// The request as a form, generated from the published schema of the blueprint document: one
// control per key, each carrying data-key with the key's JSON pointer.

import {megahertzText} from './units.js';
import {element} from './dom.js';

/** Where a channel's keys go, first match wins. */
const kChannelGroups = [
    {title: 'Rates', holds: (key) => key.endsWith('_Hz')},
    {title: 'Data interface', holds: (key) => key.startsWith('ssi')},
    {title: 'Filters', holds: (key) => /filter/i.test(key)},
    {title: 'Designed stages (read only)', holds: (key) => key === 'dataPath'},
    {title: 'Signal and LO', holds: () => true},
];

/** Keys a channel's groups show first, in this order; the others follow as the schema has them. */
const kFirstKeys = ['samplingRate_Hz', 'rfChannelBandwidth_Hz', 'ssiInterfaceRate_Hz', 'ssiType', 'channelFilterType'];

function shownFirst(a, b) {
    const rank = (key) => (kFirstKeys.includes(key) ? kFirstKeys.indexOf(key) : kFirstKeys.length);
    return rank(a[0]) - rank(b[0]);
}

/** The number of Hz in one unit of each unit a key carries, for the MHz shown beside it. */
const kHertzPerUnit = {
    Hz: 1,
    kHz: 1e3
};

export function pointerOf(path) { return '/' + path.join('/'); }

export function valueAt(request, path) {
    return path.reduce((node, key) => (node == null ? undefined : node[key]), request);
}

export function channelName(key) {
    const match = /^(rx|tx)Channel(\d)$/.exec(key);
    return match ? match[1][0].toUpperCase() + match[1][1] + match[2] : null;
}

function idOf(pointer) { return 'key' + pointer.replaceAll('/', '-'); }

function rangeText(rule) { return 'minimum' in rule ? `${rule.minimum} to ${rule.maximum}` : ''; }

/** A whole number within the JavaScript's exact range, or undefined for anything else. */
function integerOf(text) {
    if (!/^\s*-?\d+\s*$/.test(text)) return undefined;
    const value = Number(text);
    return Number.isSafeInteger(value) ? value : undefined;
}

/** A control bound to one key: read() gives the value or undefined when it is not one. */
class Control {
    constructor(path, input) {
        this.path = path;
        this.input = input;
        input.dataset.key = pointerOf(path);
    }
    read() { return integerOf(this.input.value); }
    write(value) { this.input.value = value === undefined ? '' : String(value); }
    changed() {}
}

class CheckboxControl extends Control {
    read() { return this.input.checked; }
    write(value) { this.input.checked = value === true; }
}

class SelectControl extends Control {
    write(value) {
        const text = String(value);
        // A code outside its enumeration still reads; show it as it is.
        if (![...this.input.options].some((option) => option.value === text))
            this.input.append(element('option', {value: text, text: `${text} (not a named code)`}));
        this.input.value = text;
    }
}

class NumberControl extends Control {
    constructor(path, input, unitOutput, unit) {
        super(path, input);
        this.unitOutput = unitOutput;
        this.unit = unit;
    }
    write(value) {
        super.write(value);
        this.changed();
    }
    changed() {
        const value = this.read();
        this.input.setAttribute('aria-invalid', String(value === undefined));
        if (this.unitOutput)
            this.unitOutput.textContent = value === undefined ? '' : megahertzText(value * kHertzPerUnit[this.unit]);
    }
}

/** The designed stage table: shown, never edited. */
class TableControl {
    constructor(path, table) {
        this.path = path;
        this.table = table;
        table.dataset.key = pointerOf(path);
    }
    write(values) {
        const cells = this.table.querySelectorAll('td');
        cells.forEach((cell, i) => (cell.textContent = Array.isArray(values) && i < values.length ? values[i] : ''));
    }
}

function inputFor(pointer, rule) {
    const id = idOf(pointer);
    if (rule.type === 'boolean') return element('input', {type: 'checkbox', id});
    if (rule.oneOf) {
        const select = element('select', {id});
        for (const code of rule.oneOf)
            select.append(element('option', {value: String(code.const), text: `${code.const}: ${code.title}`}));
        return select;
    }
    const input = element('input', {type: 'number', id, step: '1', inputmode: 'numeric'});
    if ('minimum' in rule) {
        input.min = String(rule.minimum);
        input.max = String(rule.maximum);
    }
    return input;
}

/** The named codes of an open code, e.g. "2: default". */
function namedCodes(rule) {
    return rule.anyOf.filter((code) => 'const' in code).map((code) => `${code.const}: ${code.title}`).join(', ');
}

/** The document of every key's default, nested as the schema nests them. */
function defaultsOf(rule) {
    if (rule.type !== 'object') return rule.default;
    return Object.fromEntries(Object.entries(rule.properties).map(([key, member]) => [key, defaultsOf(member)]));
}

export class BlueprintForm {
    /** onEdit(path, value) is called for every valid edit of a control. */
    constructor(root, schema, onEdit) {
        this.controls = [];
        this.channels = [];
        this.onEdit = onEdit;
        this.defaults = defaultsOf(schema);
        root.replaceChildren();
        const device = element('div', {class: 'fields'});
        root.append(this.section('Device', device, true));
        for (const [key, rule] of Object.entries(schema.properties)) {
            if (rule.type !== 'object')
                device.append(this.leaf([key], key, rule));
            else if (channelName(key))
                root.append(this.channel(key, rule));
            else
                root.append(this.section(rule.description, this.fields([key], rule.properties), false));
        }
    }

    /** Shows the request in every control; a key it leaves out shows the default the reader takes. */
    show(request) {
        for (const control of this.controls) {
            const value = valueAt(request, control.path);
            control.write(value === undefined ? valueAt(this.defaults, control.path) : value);
        }
        this.followEdit(request);
    }

    /** Lets the form follow an edit made in it (folds, the coefficients' visibility). */
    followEdit(request) {
        for (const channel of this.channels) channel.follow(request);
    }

    section(title, body, open) {
        const details = element('details', {class: 'section'}, element('summary', {text: title}), body);
        details.open = open;
        return details;
    }

    fields(path, properties) {
        const fields = element('div', {class: 'fields'});
        for (const [key, rule] of Object.entries(properties)) fields.append(this.leaf([...path, key], key, rule));
        return fields;
    }

    channel(key, rule) {
        const name = channelName(key);
        const box = element('section', {class: 'channel', 'aria-label': `channel ${name}`});
        const enabledPointer = pointerOf([key, 'enabled']);
        const enabled = element('input', {type: 'checkbox', id: idOf(enabledPointer), class: 'switch'});
        this.bind(new CheckboxControl([key, 'enabled'], enabled));
        box.append(
            element(
                'h3',
                {},
                enabled,
                element('label', {'for': enabled.id, text: `${name} in use`}),
                element('span', {class: 'description', text: rule.description}),
                ),
        );
        const groups = kChannelGroups.map((group) => ({...group, body: element('div', {class: 'fields'})}));
        let filterRow = null;
        for (const [member, memberRule] of Object.entries(rule.properties).sort(shownFirst)) {
            if (member === 'enabled') continue;
            const row = this.leaf([key, member], member, memberRule);
            if (member === 'channelFilter') filterRow = row;
            groups.find((group) => group.holds(member)).body.append(row);
        }
        const folds = groups.filter((group) => group.body.childElementCount > 0)
                          .map((group) => this.section(group.title, group.body, false));
        box.append(...folds);
        let wasEnabled = null;
        this.channels.push({
            follow: (request) => {
                const on = valueAt(request, [key, 'enabled']) === true;
                if (on !== wasEnabled)
                    for (const fold of folds)
                        if (!fold.querySelector('table')) fold.open = on;
                wasEnabled = on;
                box.classList.toggle('off', !on);
                if (filterRow) filterRow.hidden = valueAt(request, [key, 'channelFilterType']) !== 1;
            },
        });
        return box;
    }

    bind(control) {
        this.controls.push(control);
        if (!(control instanceof TableControl)) {
            const event = control.input.tagName === 'INPUT' && control.input.type === 'number' ? 'input' : 'change';
            control.input.addEventListener(event, () => {
                control.changed();
                const value = control.read();
                if (value !== undefined) this.onEdit(control.path, value);
            });
        }
        return control;
    }

    leaf(path, key, rule) {
        const pointer = pointerOf(path);
        const unit = rule['x-unit'];
        const row = element('div', {class: 'field'});
        const notes = [rule.description];
        const range = rangeText(rule.type === 'array' ? rule.items : rule);
        if (range) notes.push(range + (unit ? ` ${unit}` : ''));
        if (rule.anyOf) notes.push(`named: ${namedCodes(rule)}`);
        if (rule.type === 'array') return this.arrayRow(path, key, rule, row, notes);
        const input = inputFor(pointer, rule);
        const label = element('label', {'for': input.id}, element('code', {text: key}));
        const description = element('span', {class: 'description', id: `${input.id}-notes`, text: notes.join(' · ')});
        input.setAttribute('aria-describedby', description.id);
        if (rule.type === 'boolean') {
            this.bind(new CheckboxControl(path, input));
            row.classList.add('boolean');
            row.append(input, label, description);
            return row;
        }
        const unitOutput = unit in kHertzPerUnit ? element('output', {'for': input.id, class: 'megahertz'}) : null;
        const control = rule.oneOf ? new SelectControl(path, input) : new NumberControl(path, input, unitOutput, unit);
        this.bind(control);
        const line = element('div', {class: 'entry'}, input);
        if (unit) line.append(element('span', {class: 'unit', text: unit}));
        if (unitOutput) line.append(unitOutput);
        row.append(label, line, description);
        return row;
    }

    arrayRow(path, key, rule, row, notes) {
        const count = rule.minItems;
        const heading = element('span', {class: 'array-name'}, element('code', {text: key}));
        row.classList.add('array');
        if (key === 'dataPath') {
            const table = element('table', {class: 'stages'});
            const caption = element('caption', {}, element('code', {text: key}), ` · ${notes.join(' · ')}`);
            table.append(caption);
            for (let start = 0; start < count; start += 8) {
                const indices = element('tr', {}, element('th', {scope: 'row', text: 'entry'}));
                const values = element('tr', {}, element('th', {scope: 'row', text: 'value'}));
                for (let i = start; i < Math.min(start + 8, count); i++) {
                    indices.append(element('th', {scope: 'col', text: String(i)}));
                    values.append(element('td'));
                }
                table.append(indices, values);
            }
            this.bind(new TableControl(path, table));
            row.append(table);
            return row;
        }
        const grid = element('div', {class: 'coefficients', role: 'group', 'aria-label': `${key} coefficients`});
        for (let i = 0; i < count; i++) {
            const pointer = pointerOf([...path, i]);
            const input = inputFor(pointer, rule.items);
            input.setAttribute('aria-label', `${key} coefficient ${i}`);
            this.bind(new NumberControl([...path, i], input, null, undefined));
            grid.append(input);
        }
        row.append(heading, element('span', {class: 'description', text: notes.join(' · ')}), grid);
        return row;
    }
}
