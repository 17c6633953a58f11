// The server's API as the page calls it: every design request posts the blueprint document.

/** The request as the library writes it: four spaces, no final newline. */
export function documentText(request) { return JSON.stringify(request, null, 4); }

async function answerOf(response) {
    const body = await response.json();
    return {status: response.status, body};
}

export async function getJson(path) { return answerOf(await fetch(path)); }

/** POSTs the request; the answer's status and JSON body (any status). */
export async function postJson(path, request) { return answerOf(await post(path, request)); }

/** POSTs the request; the raw response, for files. */
export function post(path, request) {
    return fetch(path, {
        method: 'POST',
        headers: {'Content-Type': 'application/json'},
        body: documentText(request),
    });
}

export function query(path, parameters) { return `${path}?${new URLSearchParams(parameters)}`; }
