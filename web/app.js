// The design page: the request as a form and as text kept in step, checked live, and when it can
// be designed its channels, plots and files.

import {documentText, getJson, post, postJson} from './api.js';
import {BlueprintForm} from './form.js';
import {DesignView, LimitsView, showPending, showVerdict} from './results.js';

const kPause_ms = 300;

const text = document.getElementById('blueprint-json');
const textError = document.getElementById('json-error');
const design = new DesignView(document.getElementById('design'));
const limits = new LimitsView(document.getElementById('limits'));

/** The last request that parsed: what every check, plot and download uses. */
let request = null;
let form = null;
let generation = 0;
let pause = null;

function setAt(target, path, value) {
    let node = target;
    for (const key of path.slice(0, -1)) {
        if (typeof node[key] !== 'object' || node[key] === null) node[key] = {};
        node = node[key];
    }
    node[path[path.length - 1]] = value;
}

/** Every change starts a new generation at once, so no answer about an older request shows. */
function scheduleCheck() {
    showPending();
    const mine = ++generation;
    clearTimeout(pause);
    pause = setTimeout(() => check(mine), kPause_ms);
}

async function check(mine) {
    const current = () => mine === generation;
    // A copy: edits change `request` in place while answers about this one are on their way.
    const asked = structuredClone(request);
    const verdict = await postJson('/api/check', asked);
    if (!current()) return;
    showVerdict(verdict.body);
    const developed = verdict.body.ok ? await postJson('/api/develop', asked) : null;
    if (!current()) return;
    // The limits take many designs: they wait for the plots, which a person looks at first.
    if (developed && developed.status === 200)
        await design.show(asked, developed.body);
    else
        design.clear();
    if (current()) limits.show(asked, current);
}

function showTextError(message) {
    textError.textContent = message;
    textError.hidden = !message;
    text.setAttribute('aria-invalid', String(Boolean(message)));
}

function edited(path, value) {
    setAt(request, path, value);
    text.value = documentText(request);
    showTextError('');
    form.followEdit(request);
    scheduleCheck();
}

/** Line and column of a parse error, from the engine's message or its offset into the text. */
function errorPlace(error, source) {
    const lineColumn = /line (\d+) column (\d+)/.exec(error.message);
    if (lineColumn) return {line: Number(lineColumn[1]), column: Number(lineColumn[2])};
    const offset = /position (\d+)/.exec(error.message);
    const before = source.slice(0, offset ? Number(offset[1]) : source.length).split('\n');
    return {line: before.length, column: before[before.length - 1].length + 1};
}

function textEdited() {
    let parsed;
    try {
        parsed = JSON.parse(text.value);
    } catch (error) {
        const {line, column} = errorPlace(error, text.value);
        showTextError(`line ${line}, column ${column}: ${error.message} (the last good request stays in force)`);
        return;
    }
    showTextError('');
    request = parsed;
    form.show(request);
    scheduleCheck();
}

function save(name, blob) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

async function download(button) {
    const name = button.dataset.download;
    const source = button.dataset.source;
    if (!source) return save(name, new Blob([documentText(request)], {type: 'application/json'}));
    const response = await post(source, request);
    if (response.ok)
        save(name, await response.blob());
    else
        showVerdict(await response.json());
}

document.addEventListener('click', (event) => {
    const button = event.target.closest('[data-download]');
    if (button) download(button);
});

text.addEventListener('input', textEdited);

document.getElementById('open-file').addEventListener('change', async (event) => {
    const [file] = event.target.files;
    if (!file) return;
    text.value = await file.text();
    event.target.value = '';
    textEdited();
});

async function start() {
    const [schema, opening] = await Promise.all([getJson('/api/schema'), getJson('/api/blueprint')]);
    request = opening.body;
    text.value = documentText(request);
    form = new BlueprintForm(document.getElementById('blueprint-form'), schema.body, edited);
    form.show(request);
    check(++generation);
}

start();
